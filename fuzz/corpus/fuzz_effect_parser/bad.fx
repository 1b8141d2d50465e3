technique T { pass P { Foo = 1; } }
