; A function declared without a result type inside an expression.
%a = 1
%b = nothing_back() + 1

function nothing_back()
endfunction
