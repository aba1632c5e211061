; part1: one part of MSG.
	.module part1
	.area MSG
one::	.ascii "one"
