/* block */ float A; // end
