; An index left open.
dim(%b[4])
%a = %b[2
