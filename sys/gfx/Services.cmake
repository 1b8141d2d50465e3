# Service sources: target_sources(sys_gfx PRIVATE ...)
