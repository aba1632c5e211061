; part2: another part of MSG, with a part of _CODE in front of it.
	.module part2
	.area _CODE
	nop
	.area MSG
	.ascii "two"
