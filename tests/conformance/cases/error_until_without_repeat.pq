; until without repeat.
%a = 1
until(1)
