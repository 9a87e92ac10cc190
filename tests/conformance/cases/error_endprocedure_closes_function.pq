; endprocedure closing a function.
%a = 1

function f():numeric
endprocedure
