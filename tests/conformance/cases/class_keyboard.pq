; The keyboard class without a window: the key states a script sets are the
; ones it reads, and the waits for a key that is already down or up return.
keyboard.set(65)
if(keyboard.get() == 65)
<<
ok set and get of the last key
>>
endif()
keyboard.state.set(30, 1)
if(keyboard.state.get(30) == 1 AND keyboard.state.get(31) == 0)
<<
ok state.set and state.get of one key
>>
endif()
keyboard.press.wait(30)
<<
ok press.wait returns when the key is down
>>
keyboard.state.set(30, 0)
keyboard.release.wait(30)
<<
ok release.wait returns when the key is up
>>
keyboard.state.set(286, 263)
if(keyboard.state.get(30) == 7 AND keyboard.state.get(286) == 7)
<<
ok key numbers and states are taken by their low byte
>>
endif()
keyboard.state.set(30, 0)
keyboard.set(0)
if(keyboard.get() == 0)
<<
ok set(0) clears the last key
>>
endif()
%flags = keyboard.flags.get()
<<
ok flags.get
>>
