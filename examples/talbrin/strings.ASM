; Example, second source file: the message texts, then one more byte at the
; end of TABLES, which goes on where the first file left it.
	.area STRINGS
hello::	.ascii "Hello"
	.byte CR, LF, 0
bye::	.asciz /Bye/
CR = 13
LF = 10
	.area TABLES
count::	.byte (. - squares)
