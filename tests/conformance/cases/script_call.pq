; script.call runs another script to its end and comes back with its result;
; the caller's variables and command line are as they were.
%mine = 5
$text = "kept"
%result = script.call("called_script.pqs")
if(%result == 0 AND %mine == 5)
if($text == "kept")
<<
ok call returns 0 and the variables of the caller are intact
>>
endif()
endif()
%result = script.call("called_script.pqs", "alpha beta")
if(%result == 0)
if(script.commandline.get() == "")
<<
ok call with a command line; that of the caller is still empty
>>
endif()
endif()
if(script.call("no_such_script.pqs") == -3)
<<
ok call of a missing script returns -3
>>
endif()
%mine = 5
if(script.call("stopping_script.pqs") == -1 AND %mine == 5)
<<
ok call returns the stop code of a script that stopped itself
>>
endif()
if(script.embedded.get() == 0)
<<
ok embedded.get of a player run
>>
endif()
