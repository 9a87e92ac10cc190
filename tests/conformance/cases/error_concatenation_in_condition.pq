; + inside a string condition.
$a = "x"
if($a + "y" == "xy")
endif()
