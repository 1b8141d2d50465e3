/*
 * Turns a list of mesh records into the text of one Collada 1.4.1 document, held in memory. Each
 * record gets its own effect, material, geometry and node, plus images where it names them, and
 * these refer to each other through ids that end in the record's index. The node tree is then put
 * together from the parent indices and wrapped with the libraries. Strings go into the XML as they
 * are given, so names, paths and matrices must already be valid there.
 */
#pragma once
// Small Collada documents written by the tests: meshes of triangles under named nodes, each with
// an optional diffuse image and bump map, Y up, one unit a metre.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace test_collada {

// The constructor covers the common fields; matrix and parent are set afterwards when a test needs
// them. The number of positions should be a multiple of nine: 18 floats make 6 corners and so 2
// triangles. With no positions the node still gets a geometry, with a triangle count of 0.
struct Mesh {
    Mesh(std::string node_, std::vector<float> positions_ = {}, std::string diffuse_ = {}, std::string bump_ = {})
        : node(std::move(node_)), positions(std::move(positions_)), diffuse(std::move(diffuse_)), bump(std::move(bump_)) {}
    std::string node;             // the node's name (its id is "ID<n>")
    std::vector<float> positions;  // x, y, z per corner; three corners a triangle
    std::string diffuse;          // image path as written, or empty
    std::string bump;             // normal-map path as written, or empty
    // In this order a translation sits in the fourth, eighth and twelfth numbers, so a move by 5
    // in x is "1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1".
    std::string matrix = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";  // column-vector order, as Collada writes
    // A negative value makes the node a root. Otherwise the parent must come earlier in the list
    // than its child, because Document looks for children only among later records; a node that
    // names itself or a later one ends up nowhere in the scene.
    int parent = -1;              // index of the mesh whose node holds this one's
};

// Each number is followed by a space, and %g keeps six significant digits, so 0.5 becomes "0.5 "
// and 1234567 becomes "1.23457e+06 ". Test values that are compared exactly should fit in six
// digits.
inline std::string Floats(const std::vector<float>& values) {
    std::string out;
    char buffer[32];
    for (float v : values) {
        std::snprintf(buffer, sizeof buffer, "%g ", static_cast<double>(v));
        out += buffer;
    }
    return out;
}

inline std::string Document(const std::vector<Mesh>& meshes) {
    std::string images, effects, materials, geometries;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& m = meshes[i];
        const std::string n = std::to_string(i);
        std::string sampler, bump;
        // A Collada texture does not name its image directly: it names a sampler, the sampler
        // names a surface, and the surface names the image. All three steps are written for the
        // lookup to succeed.
        if (!m.diffuse.empty()) {
            images += "<image id=\"img" + n + "\"><init_from>" + m.diffuse + "</init_from></image>";
            sampler += "<newparam sid=\"surf" + n + "\"><surface type=\"2D\"><init_from>img" + n +
                       "</init_from></surface></newparam><newparam sid=\"samp" + n +
                       "\"><sampler2D><source>surf" + n + "</source></sampler2D></newparam>";
        }
        // The bump map repeats the chain under ids starting with "b", since both chains share one
        // profile and must not clash. The reference itself goes into an FCOLLADA extra block,
        // outside the phong element.
        if (!m.bump.empty()) {
            images += "<image id=\"bmp" + n + "\"><init_from>" + m.bump + "</init_from></image>";
            sampler += "<newparam sid=\"bsurf" + n + "\"><surface type=\"2D\"><init_from>bmp" + n +
                       "</init_from></surface></newparam><newparam sid=\"bsamp" + n +
                       "\"><sampler2D><source>bsurf" + n + "</source></sampler2D></newparam>";
            bump = "<extra><technique profile=\"FCOLLADA\"><bump><texture texture=\"bsamp" + n +
                   "\" texcoord=\"UV\"/></bump></technique></extra>";
        }
        const std::string diffuse = m.diffuse.empty()
                                        ? "<color>0.8 0.8 0.8 1</color>"
                                        : "<texture texture=\"samp" + n + "\" texcoord=\"UV\"/>";
        effects += "<effect id=\"fx" + n + "\"><profile_COMMON>" + sampler +
                   "<technique sid=\"common\"><phong><diffuse>" + diffuse + "</diffuse></phong>" + bump +
                   "</technique></profile_COMMON></effect>";
        materials += "<material id=\"mat" + n + "\"><instance_effect url=\"#fx" + n + "\"/></material>";
        const std::size_t corners = m.positions.size() / 3;
        std::vector<float> uvs;
        // Corners 0 to 3 get (0,0), (1,0), (0,1) and (1,1), then the pattern repeats. Any three
        // corners in a row are thus three different corners of the unit square, so no triangle has
        // a collapsed UV area.
        for (std::size_t c = 0; c < corners; ++c) uvs.insert(uvs.end(), {float(c % 2), float((c / 2) % 2)});
        std::string p;
        // Positions and UVs both read offset 0, so one index serves the two of them. No corner is
        // shared: a single triangle gives "0 1 2 ".
        for (std::size_t c = 0; c < corners; ++c) p += std::to_string(c) + " ";
        geometries += "<geometry id=\"geo" + n + "\"><mesh>"
                      "<source id=\"pos" + n + "\"><float_array id=\"posa" + n + "\" count=\"" +
                      std::to_string(m.positions.size()) + "\">" + Floats(m.positions) +
                      "</float_array><technique_common><accessor source=\"#posa" + n + "\" count=\"" +
                      std::to_string(corners) +
                      "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
                      "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>"
                      "<source id=\"uv" + n + "\"><float_array id=\"uva" + n + "\" count=\"" +
                      std::to_string(uvs.size()) + "\">" + Floats(uvs) +
                      "</float_array><technique_common><accessor source=\"#uva" + n + "\" count=\"" +
                      std::to_string(corners) +
                      "\" stride=\"2\"><param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/>"
                      "</accessor></technique_common></source>"
                      "<vertices id=\"vtx" + n + "\"><input semantic=\"POSITION\" source=\"#pos" + n +
                      "\"/></vertices><triangles material=\"m" + n + "\" count=\"" + std::to_string(corners / 3) +
                      "\"><input semantic=\"VERTEX\" source=\"#vtx" + n +
                      "\" offset=\"0\"/><input semantic=\"TEXCOORD\" source=\"#uv" + n +
                      "\" offset=\"0\" set=\"0\"/><p>" + p + "</p></triangles></mesh></geometry>";
    }
    // Nodes nest by parent.
    std::vector<std::string> nodes(meshes.size());
    // Going from last to first means a child's text is finished before its parent copies it. With
    // 1 under 0 and 2 under 1, node 2 is written first, then 1 with 2 inside, then 0 with both.
    // The test comes before the decrement, so an empty list never enters the loop.
    for (std::size_t k = meshes.size(); k-- > 0;) {
        const Mesh& m = meshes[k];
        const std::string n = std::to_string(k);
        std::string children;
        for (std::size_t c = k + 1; c < meshes.size(); ++c)
            if (meshes[c].parent == static_cast<int>(k)) children += nodes[c];
        // The number in the node id is the index plus 3, so the first record is "ID3", while the
        // geometry and material ids use the plain index.
        nodes[k] = "<node id=\"ID" + std::to_string(k + 3) + "\" name=\"" + m.node + "\"><matrix>" + m.matrix +
                   "</matrix><instance_geometry url=\"#geo" + n +
                   "\"><bind_material><technique_common><instance_material symbol=\"m" + n + "\" target=\"#mat" +
                   n + "\"><bind_vertex_input semantic=\"UV\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>"
                   "</instance_material></technique_common></bind_material></instance_geometry>" + children +
                   "</node>";
    }
    std::string roots;
    for (std::size_t k = 0; k < meshes.size(); ++k)
        if (meshes[k].parent < 0) roots += nodes[k];
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>"
           "<library_images>" + images + "</library_images><library_effects>" + effects +
           "</library_effects><library_materials>" + materials + "</library_materials><library_geometries>" +
           geometries + "</library_geometries><library_visual_scenes><visual_scene id=\"scene\" name=\"scene\">" +
           roots + "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene>"
           "</COLLADA>\n";
}

// A triangle with its first corner at (x, y, z).
inline std::vector<float> Triangle(float x, float y, float z) { return {x, y, z, x + 1, y, z, x, y + 1, z}; }

}  // namespace test_collada
