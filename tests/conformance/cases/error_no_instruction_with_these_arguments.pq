; number.random.get takes two arguments.
%a = 1
number.random.get(1)
