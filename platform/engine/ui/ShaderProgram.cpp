/*
 * Keeps shader sources and named uniform values in memory, with no graphics calls, and reports the
 * values to UniformLog. A program holds its own uniforms; a ProgramState adds a second layer that
 * wins over the program's on lookup and in the log. g_mShared keeps one shared state per program
 * until one of the remove functions drops it. A value is logged when set during rendering, and the
 * stored ones again each time a node carrying the state is drawn through logProgramForDraw.
 */
#include "engine/ui/ShaderProgram.h"

#include <map>

#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/UiCaches.h"

namespace engine {
namespace {

std::map<const ShaderProgram*, ProgramState*> g_mShared;  // each retained

// Values set while a draw hook runs belong to that node's pass.
void LogIfDrawing(const ShaderProgram* program, const std::string& name, const UniformValue& v) {
    if (Renderer::isRendering()) UniformLog::record(UniformLog::drawingNode(), program, name, v);
}

}  // namespace

// ---- ShaderProgram ----

const ShaderProgram* ShaderProgram::s_pCurrent = nullptr;

ShaderProgram::~ShaderProgram() {
    // s_pCurrent does not retain the program, so it must be cleared here or currentProgram would
    // return a dangling pointer.
    if (s_pCurrent == this) s_pCurrent = nullptr;
}

ShaderProgram* ShaderProgram::createWithFilenames(const std::string& vertexFile,
                                                  const std::string& fragmentFile) {
    ensureUiCachesRegistered();
    FileUtils* fu = FileUtils::getInstance();
    const std::string vs = fu->getStringFromFile(vertexFile);
    const std::string fs = fu->getStringFromFile(fragmentFile);
    if (vs.empty())
        AssetLog::record(AssetKind::SHADER, vertexFile, fu->isFileExist(vertexFile) ? "empty" : "missing");
    if (fs.empty())
        AssetLog::record(AssetKind::SHADER, fragmentFile,
                         fu->isFileExist(fragmentFile) ? "empty" : "missing");
    // Checked after both files were looked at, so the log names both when both are bad.
    if ((vs.empty() || fs.empty()) && AssetPolicy::isStrict(AssetKind::SHADER)) return nullptr;
    ShaderProgram* p = createWithByteArrays(vs, fs);
    p->vertexFile_ = vertexFile;
    p->fragmentFile_ = fragmentFile;
    return p;
}

ShaderProgram* ShaderProgram::createWithByteArrays(const std::string& vertexSource,
                                                   const std::string& fragmentSource) {
    auto* p = new ShaderProgram();
    p->vertexSource_ = vertexSource;
    p->fragmentSource_ = fragmentSource;
    // Linked means only that both texts are non-empty; their content is not examined.
    p->linked_ = !vertexSource.empty() && !fragmentSource.empty();
    p->autorelease();
    return p;
}

void ShaderProgram::use() {
    ++uses_;
    s_pCurrent = this;
}

void ShaderProgram::Set(const std::string& name, const UniformValue& v) {
    // Store first, so the value is kept outside rendering too, when nothing is logged at this
    // point.
    uniforms_[name] = v;
    LogIfDrawing(this, name, v);
}

void ShaderProgram::setUniformFloat(const std::string& name, float value) {
    Set(name, UniformValue::ofFloat(value));
}
void ShaderProgram::setUniformVec2(const std::string& name, const Vec2& value) {
    Set(name, UniformValue::ofVec2(value));
}
void ShaderProgram::setUniformVec4(const std::string& name, const Vec4& value) {
    Set(name, UniformValue::ofVec4(value));
}

bool ShaderProgram::getUniform(const std::string& name, UniformValue* out) const {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) return false;
    // A null out is allowed, which makes the call a plain test for whether the name is set.
    if (out) *out = it->second;
    return true;
}

// ---- ProgramState ----

ProgramState* ProgramState::getOrCreate(ShaderProgram* program) {
    if (!program) return nullptr;
    ensureUiCachesRegistered();
    auto it = g_mShared.find(program);
    if (it != g_mShared.end()) return it->second;
    auto* s = new ProgramState();
    s->program_ = program;
    // There is no autorelease here: the reference from new becomes the cache's own. The state
    // retains its program, so the pointer used as key stays valid as long as the entry exists.
    g_mShared[program] = s;
    return s;
}

ProgramState* ProgramState::create(ShaderProgram* program) {
    if (!program) return nullptr;
    auto* s = new ProgramState();
    s->program_ = program;
    s->autorelease();
    return s;
}

void ProgramState::removeAllSharedStates() {
    // Empty the cache before releasing anything, since a release may destroy a state and its
    // program. States still held by nodes live on, but a later getOrCreate for the same program
    // makes a new one, no longer shared with those nodes.
    auto all = std::move(g_mShared);
    g_mShared.clear();
    for (auto& kv : all) kv.second->release();
}

void ProgramState::removeUnusedSharedStates() {
    for (auto it = g_mShared.begin(); it != g_mShared.end();) {
        // A count of 1 is the cache's own reference. A state carried by one node has at least 2
        // and stays.
        if (it->second->getReferenceCount() == 1) {
            ProgramState* s = it->second;
            // Erase before the release, which may destroy the program that serves as the key;
            // erase also gives the next valid iterator.
            it = g_mShared.erase(it);
            s->release();
        } else {
            ++it;
        }
    }
}

void ProgramState::Set(const std::string& name, const UniformValue& v) {
    uniforms_[name] = v;
    LogIfDrawing(program_.get(), name, v);
}

void ProgramState::setUniformFloat(const std::string& name, float value) {
    Set(name, UniformValue::ofFloat(value));
}
void ProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    Set(name, UniformValue::ofVec2(value));
}
void ProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    Set(name, UniformValue::ofVec4(value));
}

bool ProgramState::getUniform(const std::string& name, UniformValue* out) const {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) {
        if (out) *out = it->second;
        return true;
    }
    // Names not set on the state fall back to the program. With x = 1 on the program and x = 2 on
    // the state, the lookup above has already answered 2. program_ is not null, as both creators
    // refuse a null program.
    return program_->getUniform(name, out);
}

void ProgramState::logForDraw(const Node* node) const {
    // The program's values first, so the state's own win for a name set on both.
    for (const auto& kv : program_->getUniforms())
        UniformLog::record(node, program_.get(), kv.first, kv.second);
    for (const auto& kv : uniforms_) UniformLog::record(node, program_.get(), kv.first, kv.second);
}

// ---- ProgramStateHolder ----

void ProgramStateHolder::setShaderProgram(ShaderProgram* program) {
    // All holders given the same program this way share one state, so a uniform set through one of
    // them shows on the others. Use setProgramState with ProgramState::create for separate values.
    setProgramState(ProgramState::getOrCreate(program));
}

void ProgramStateHolder::logProgramForDraw(const Node* node) const {
    // Set even when the node has no state, so that uniforms set later in its draw hook are not
    // logged against the node drawn before it.
    UniformLog::setDrawingNode(node);
    if (programState_) programState_->logForDraw(node);
}

}  // namespace engine
