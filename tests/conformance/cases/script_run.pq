; script.run runs another script and then ends the one that ran it.
<<
ok before run
>>
script.run("called_script.pqs", "alpha beta")
<<
FAIL the script went on after run
>>
