; The main program ends at the first procedure header: the code above it
; does not run on into the procedure.
<<
ok main program
>>
called()

procedure called()
<<
ok called procedure
>>
endprocedure
