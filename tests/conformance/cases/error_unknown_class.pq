; An instruction call of a class that does not exist is an unknown statement.
nosuchclass.go()
