; An empty repeat/until loop of ten million turns: the run loop, the loop
; test and the message pump at every test.
%i = 0
repeat()
%i += 1
until(%i >= 10000000)
if(%i == 10000000)
<<
empty_loop ok
>>
endif()
