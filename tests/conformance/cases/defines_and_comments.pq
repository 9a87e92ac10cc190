; #define replaces whole names where a token starts; names behind a sigil
; and longer names are left alone; definitions may use definitions. Comments
; of all three forms and blanks anywhere between tokens change nothing.
#define LIMIT 4
#define TWICE_LIMIT LIMIT * 2
#define GREETING "hi"
%FALSE = 7 // the variable, not the definition
%FALSEX = 8
if(%FALSE == 7 AND %FALSEX == 8 AND FALSE == 0 AND TRUE == 1)
<<
ok a name behind a sigil is never replaced
>>
endif()
%n = TWICE_LIMIT + 1
if(%n == 9)
<<
ok a definition that uses another is expanded again
>>
endif()
$g = GREETING + " there"
if($g == "hi there")
<<
ok a definition holding a string literal
>>
endif()
%passes = 0
repeat() ; a comment after a statement
%passes += 1 /* a block comment
spanning lines */
until(TRUE)
if ( %passes  ==  1 ) // blanks and comments between tokens
<<
ok comments and blanks between tokens
>>
endif ( )
%b = 0
repeat() %b += 1
until(%b == 2)
if(%b == 2)
<<
ok a statement behind a keyword statement on its line
>>
endif()
