; msgtwo: another part of MSG, with a part of _CODE in front of it.
	.module msgtwo
	.area _CODE
	nop
	.area MSG
	.ascii "two"
