; A procedure assigned to a procedure that is no callback.
%a = 1
first = second

procedure first(%v)
endprocedure

procedure second(%v)
endprocedure
