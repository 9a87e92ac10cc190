; A text where number.random.get takes numbers.
%a = 1
number.random.get("a", 1)
