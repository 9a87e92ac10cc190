; 2048 calls may nest; the 2049th is one too deep.
down(2049)

procedure down(%n)
if(%n > 1)
down(%n - 1)
endif()
endprocedure
