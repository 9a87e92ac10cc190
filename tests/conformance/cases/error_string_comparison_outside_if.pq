; == between strings outside an if condition.
$a = "x"
$b = $a == "x"
