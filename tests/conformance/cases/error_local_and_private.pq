; A variable declared private and then local in one procedure.
keep()

procedure keep()
private(%count)
local(%count)
endprocedure
