; Statements after the last endfunction never run.
%v = value()
if(%v == 3)
<<
ok main program
>>
endif()

function value():numeric
return(3)
endfunction

<<
FAIL a statement after the last endfunction ran
>>
%v = 4
