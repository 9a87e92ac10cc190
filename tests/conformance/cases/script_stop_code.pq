; script.stop(n) ends the script at once whatever its code.
<<
ok before stop(2)
>>
script.stop(2)
<<
FAIL the script went on after stop(2)
>>
