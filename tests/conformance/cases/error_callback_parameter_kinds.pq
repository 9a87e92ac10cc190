; A procedure with a string parameter assigned to a callback of a number.
callback(notify(%value))
notify = show

procedure show($text)
endprocedure
