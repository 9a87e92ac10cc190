; A 10,000-character string built from ten-character pieces, a hundred
; times over: concatenation and the allocation of every new text.
for(%round = 1 TO 100)
$text = ""
for(%i = 1 TO 1000)
$text += "0123456789"
next()
next()
if(number.digit.convert($text[1][10000]) == 57 AND number.digit.convert($text[1][9991]) == 48)
<<
string_build ok
>>
endif()
