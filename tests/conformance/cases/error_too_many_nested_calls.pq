; Call 2049 nests one call too deep.
%depth = 0
down()

procedure down()
%depth += 1
down()
endprocedure
