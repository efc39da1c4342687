#pragma once
// Uniform values as the shaders receive them, and the log the render pass keeps of them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Node;
class ShaderProgram;

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

struct UniformValue {
    enum class Type { FLOAT, VEC2, VEC4 };
    Type type = Type::FLOAT;
    float v[4] = {0, 0, 0, 0};

    static UniformValue ofFloat(float f) { return {Type::FLOAT, {f, 0, 0, 0}}; }
    static UniformValue ofVec2(const Vec2& p) { return {Type::VEC2, {p.x, p.y, 0, 0}}; }
    static UniformValue ofVec4(const Vec4& p) { return {Type::VEC4, {p.x, p.y, p.z, p.w}}; }
    float asFloat() const { return v[0]; }
    Vec2 asVec2() const { return {v[0], v[1]}; }
    Vec4 asVec4() const { return {v[0], v[1], v[2], v[3]}; }
    bool operator==(const UniformValue& o) const;
    std::string getDescription() const;
};

using UniformMap = std::map<std::string, UniformValue>;

// What the render pass handed to shaders. Each node drawn with a program state logs that state's
// uniforms and its program's when it is drawn; a uniform set during the render pass (a draw hook
// that sets values on its program after use()) is logged when it is set. Entries name the node
// drawn (null for a set that happened outside any drawing node) and the frame.
//
// The log keeps the entries of the last render pass that logged anything; entries of older frames
// are dropped when a newer frame logs. Main thread only.
class UniformLog {
public:
    struct Entry {
        uint64_t frame;
        const Node* node;
        const ShaderProgram* program;
        std::string name;
        UniformValue value;
    };

    static const std::vector<Entry>& entries();
    // The value a uniform last had for this node in the given frame's pass (0: the last pass).
    static bool lastValue(const Node* node, const std::string& name, UniformValue* out, uint64_t frame = 0);
    // Every uniform this node had in that pass, last value each.
    static UniformMap valuesFor(const Node* node, uint64_t frame = 0);
    static void clear();

    // Engine use.
    static void record(const Node* node, const ShaderProgram* program, const std::string& name,
                       const UniformValue& v);
    // The node whose draw hook runs now (set by the drawing layer's draw hooks).
    static void setDrawingNode(const Node* node);
    static const Node* drawingNode();
};

}  // namespace engine
