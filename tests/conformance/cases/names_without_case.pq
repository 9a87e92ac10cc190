; Keywords, variables, procedures, classes and instructions are found
; whatever the case of their letters; a variable's sigil is part of what
; it is, so %v, !v and $v are three variables.
%Count = 1
%COUNT += 1
IF(%count == 2)
<<
ok variable names and keywords without case
>>
ENDIF()
if(ADD_ONE(4) == 5 AND Number.Random.Get(7, 7) == 7)
<<
ok procedure, class and instruction names without case
>>
endif()
%v = 1
!v = 2.5
$v = "text"
if(%v == 1 AND !v == 2.5)
if($v == "text")
<<
ok one name with three sigils is three variables
>>
endif()
endif()

function add_one(%n):numeric
return(%n + 1)
endfunction
