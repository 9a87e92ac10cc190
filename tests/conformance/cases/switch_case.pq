; switch, case, caseelse and endswitch: the first matching case runs and no
; other; a case lists values or starts with a comparison; the selector is
; evaluated again for every comparison.
%hits = 0
for(%x = 1 TO 7)
switch(%x)
case(1)
%hits += 1
case(2, 3, 4)
%hits += 10
case(>5)
%hits += 100
caseelse()
%hits += 1000
endswitch()
next()
if(%hits == 1231)
<<
ok single values, value lists, a comparison and caseelse
>>
endif()
%x = 3
%hits = 0
switch(%x)
case(!=3)
%hits += 1
case(<=3)
%hits += 10
case(3)
%hits += 100
endswitch()
if(%hits == 10)
<<
ok the first matching case wins and falls into no other
>>
endif()
%hits = 0
switch(%x + 2)
case(5)
%hits += 1
break()
%hits += 10
case(6)
%hits += 100
endswitch()
if(%hits == 1)
<<
ok break leaves the switch
>>
endif()
%hits = 0
switch(9)
case(1)
%hits += 1
endswitch()
if(%hits == 0)
<<
ok no case matches and there is no caseelse
>>
endif()
$word = "Beta"
%hits = 0
switch($word)
case("alpha")
%hits += 1
case("beta", "gamma")
%hits += 10
caseelse()
%hits += 100
endswitch()
if(%hits == 10)
<<
ok a string selector compares without case
>>
endif()
%calls = 0
switch(next_call())
case(7)
%hits = 1
case(8)
%hits = 2
case(3)
%hits = 3
endswitch()
if(%calls == 3 AND %hits == 3)
<<
ok the selector is evaluated once per comparison
>>
endif()
%outer = 2
%inner = 1
%hits = 0
switch(%outer)
case(1)
%hits += 1
case(2)
switch(%inner)
case(1)
%hits += 10
caseelse()
%hits += 100
endswitch()
%hits += 1000
endswitch()
if(%hits == 1010)
<<
ok nested switches
>>
endif()

function next_call():numeric
%calls += 1
return(%calls)
endfunction
