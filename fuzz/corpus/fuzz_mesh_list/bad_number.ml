Bad crate.x crate.tga UNDEFINED 0 zero 0 0 0 0
