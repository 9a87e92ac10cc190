; A number in a string expression.
$a = "text"
$b = 5
