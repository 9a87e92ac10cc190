; script.stop() ends the script at once, as a normal end for the player.
<<
ok before stop
>>
script.stop()
<<
FAIL the script went on after stop
>>
