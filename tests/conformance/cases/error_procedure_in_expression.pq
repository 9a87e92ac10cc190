; A procedure (not a function) inside an expression.
%a = 1
%b = act()

procedure act()
endprocedure
