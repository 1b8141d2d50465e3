# zelta_add_test(test_sys_gfx_device ...)
