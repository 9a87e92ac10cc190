; endfunction closing a procedure.
%a = 1

procedure p()
endfunction
