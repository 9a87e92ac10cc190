; return in the main program.
<<
ok before return
>>
return()
