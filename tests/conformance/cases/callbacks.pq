; Callbacks take any procedure with the same parameter kinds, and a
; procedure parameter takes a procedure at each call.
callback(notify(%value), describe($text))
notify = record
notify(7)
if(%last == 7)
<<
ok a callback runs the procedure assigned to it
>>
endif()
notify = record_twice
notify(7)
if(%last == 14)
<<
ok assigning again replaces the procedure
>>
endif()
describe = keep_text
describe("abc")
if($kept == "abc")
<<
ok a callback with a string parameter
>>
endif()
apply(record, 5)
if(%last == 5)
<<
ok a procedure passed for a procedure parameter
>>
endif()
apply(record_twice, 5)
if(%last == 10)
<<
ok another procedure passed for the same parameter
>>
endif()

procedure record(%v)
%last = %v
endprocedure

procedure record_twice(%v)
%last = %v * 2
endprocedure

procedure keep_text($t)
$kept = $t
endprocedure

procedure apply(action(%n), %x)
action(%x)
endprocedure
