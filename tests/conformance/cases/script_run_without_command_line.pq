; script.run with the path alone gives the script an empty command line.
script.run("called_script.pqs")
<<
FAIL the script went on after run
>>
