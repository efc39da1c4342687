#pragma once
// Shader programs and their uniform state. Nothing is compiled: a program reads its two source
// texts and stores the uniforms set on it by name, so tests can read what the game sent.
//
// - ShaderProgram::createWithFilenames reads both files through FileUtils. A missing or empty file
//   gives a program flagged unlinked, which still stores uniforms, and an asset-log entry; under
//   AssetPolicy::strict(SHADER) it gives null instead.
// - Uniforms are set by name on a ProgramState, or on the program after use(). No locations are
//   cached. Values set during the render pass are logged at once (UniformLog).
// - ProgramState::getOrCreate gives the one shared state of a program; Sprite and LayerColor carry
//   a state and log its uniforms and its program's each time they are drawn.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Uniform.h"

namespace engine {

class ShaderProgram : public Ref {
public:
    // Autoreleased; see above for missing files.
    static ShaderProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    // From source texts; empty text gives an unlinked program (not logged).
    static ShaderProgram* createWithByteArrays(const std::string& vertexSource,
                                               const std::string& fragmentSource);

    bool isLinked() const { return linked_; }
    const std::string& getVertexFile() const { return vertexFile_; }
    const std::string& getFragmentFile() const { return fragmentFile_; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }

    // Makes this the current program (recorded).
    void use();
    static const ShaderProgram* currentProgram() { return s_pCurrent; }
    unsigned getUseCount() const { return uses_; }

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    bool getUniform(const std::string& name, UniformValue* out) const;
    const UniformMap& getUniforms() const { return uniforms_; }

protected:
    ~ShaderProgram() override;

private:
    ShaderProgram() = default;
    void Set(const std::string& name, const UniformValue& v);

    static const ShaderProgram* s_pCurrent;
    std::string vertexFile_, fragmentFile_;
    std::string vertexSource_, fragmentSource_;
    UniformMap uniforms_;
    unsigned uses_ = 0;
    bool linked_ = false;
};

class ProgramState : public Ref {
public:
    // The shared state of the program (made on first request and kept by a cache the director
    // empties on reset); null for a null program.
    static ProgramState* getOrCreate(ShaderProgram* program);
    // A state of its own, autoreleased; null for a null program.
    static ProgramState* create(ShaderProgram* program);

    ShaderProgram* getProgram() const { return program_.get(); }

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    bool getUniform(const std::string& name, UniformValue* out) const;
    const UniformMap& getUniforms() const { return uniforms_; }

    // Logs this state's uniforms and its program's for `node` (the draw hooks call it).
    void logForDraw(const Node* node) const;

    // Empties the shared states (the director's reset), or drops those only the cache holds (purge).
    static void removeAllSharedStates();
    static void removeUnusedSharedStates();

private:
    ProgramState() = default;
    void Set(const std::string& name, const UniformValue& v);

    RefPtr<ShaderProgram> program_;
    UniformMap uniforms_;
};

// The program state a drawable node carries: Sprite and LayerColor (and their subclasses).
class ProgramStateHolder {
public:
    virtual ~ProgramStateHolder() = default;
    // Retained; null removes it.
    void setProgramState(ProgramState* state) { programState_ = state; }
    ProgramState* getProgramState() const { return programState_.get(); }
    // The shared state of the program (ProgramState::getOrCreate).
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return programState_ ? programState_->getProgram() : nullptr; }

protected:
    // Logs the state's uniforms for this node when it is drawn.
    void logProgramForDraw(const Node* node) const;

private:
    RefPtr<ProgramState> programState_;
};

}  // namespace engine
