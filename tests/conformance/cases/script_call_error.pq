; An error inside a called script ends the caller with that error, reported
; with the called script's name and line.
<<
ok before the call
>>
%result = script.call("failing_script.pqs")
<<
FAIL the caller went on after the called script failed
>>
