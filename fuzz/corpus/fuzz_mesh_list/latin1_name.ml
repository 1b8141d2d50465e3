Café café.x café.tga UNDEFINED 1 2 3 4 5 6
