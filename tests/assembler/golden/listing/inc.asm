; included
	ld	hl,#here
