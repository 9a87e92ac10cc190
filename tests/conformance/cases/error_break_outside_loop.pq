; A break that no loop closes is reported at its own line.
%a = 1
if(%a)
break()
endif()
%b = 2
