; An if still open at a procedure header.
if(1)
%a = 1
procedure later()
endprocedure
