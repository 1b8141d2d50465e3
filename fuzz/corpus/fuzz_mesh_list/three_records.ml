Rock Exports\Models\rock.x Exports\Textures\Rock.tga UNDEFINED 10 0 -5 10 20 30
Palm C:\Art\Models\palm.x C:\Art\Textures\palm.dds C:\Art\Textures\palm_n.tga -12.5 0.25 40 0 90 0
Hut hut.x rock.tga hut_normal.tga 1e2 0 0 0 0 0
