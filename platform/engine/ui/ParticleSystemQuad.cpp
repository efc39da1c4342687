/*
 * Runs the clock and the active flag of an emitter whose settings stay in its dictionary. Creation
 * and resetSystem set the flag unless the dictionary is empty; update advances the clock only
 * while it is set, and clears it when a finite duration is reached.
 */
#include "engine/ui/ParticleSystemQuad.h"

#include <cstdio>

#include "engine/core/FileUtils.h"

namespace engine {

ParticleSystemQuad::ParticleSystemQuad() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary, const std::string& textureFolder) {
    ParticleSystemQuad* p = make<ParticleSystemQuad>();
    p->dictionary_ = dictionary;
    p->folder_ = textureFolder;
    auto d = dictionary.find("duration");
    p->duration_ = d == dictionary.end() ? -1.0f : d->second.asFloat();
    // Any negative duration becomes -1, so -3 also means forever.
    if (p->duration_ < 0) p->duration_ = -1;
    p->active_ = !p->isInert();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    const size_t slash = plistFile.rfind('/');
    // The trailing slash is kept because the texture name is appended as it is: "fx/smoke.plist"
    // gives "fx/", and a bare file name gives "".
    const std::string folder = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
    return create(FileUtils::getInstance()->getValueMapFromFile(plistFile), folder);
}

void ParticleSystemQuad::resetSystem() {
    ++resets_;
    elapsed_ = 0;
    active_ = !isInert();
}

void ParticleSystemQuad::stopSystem() {
    ++stops_;
    active_ = false;
}

int ParticleSystemQuad::getTotalParticles() const {
    auto it = dictionary_.find("maxParticles");
    return it == dictionary_.end() ? 0 : it->second.asInt();
}

std::string ParticleSystemQuad::getTextureFileName() const {
    auto it = dictionary_.find("textureFileName");
    if (it == dictionary_.end() || it->second.asString().empty()) return "";
    return folder_ + it->second.asString();
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
}

void ParticleSystemQuad::update(float dt) {
    if (!active_) return;
    elapsed_ += dt;  // forever systems too: the back end paints their particles by this time
    // The small tolerance keeps rounding in the summed steps from costing an extra tick. A
    // duration of 1 with steps of 0.25 ends on the fourth; a duration of 0 ends on the first.
    if (duration_ >= 0 && elapsed_ + 1e-6 >= duration_) active_ = false;
}

std::string ParticleSystemQuad::getDescription() const {
    // Indexed by PositionType, so the order must match the enum.
    static const char* kTypes[] = {"free", "relative", "grouped"};
    char buf[96];
    std::snprintf(buf, sizeof buf, " %s%s duration=%g resets=%d", kTypes[int(positionType_)],
                  active_ ? " active" : "", duration_, resets_);
    return Node::getDescription() + buf +
           (isInert() ? " inert" : " texture=\"" + getTextureFileName() + "\"");
}

}  // namespace engine
