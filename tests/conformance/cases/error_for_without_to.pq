; A for without its TO part.
for(%i = 1)
next()
