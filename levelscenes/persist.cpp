// The rig keeps itself across scene loads and puts truck and cargo on each level's start marks.
#include "levelscenes/persist.h"

#include "levels/truckMaxSpeedControl.h"
#include "levelscenes/boxDetectionScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"
#include "shell/mainCameraRotation.h"

BH_REGISTER(persist) {
    c.field("vehicle", &persist::vehicle)
        .field("cnvs", &persist::cnvs)
        .field("t1", &persist::t1)
        .field("bx", &persist::bx)
        .field("camera", &persist::camera)
        .field("dlight", &persist::dlight)
        .field("panl", &persist::panl)
        .field("bxdetectscrpt", &persist::bxdetectscrpt, bh::Access::Private)
        .field("l1", &persist::l1)
        .field("l2", &persist::l2)
        .field("l3", &persist::l3)
        .field("l4", &persist::l4)
        .field("l5", &persist::l5)
        .field("l6", &persist::l6)
        .field("l7", &persist::l7)
        // The cargo watch copies the start flag first; otherwise a pressed start button would
        // have the panel shown again in the same frame.
        .order(10);
}

namespace {

bool isLevelMenu(int index) {
    return index == 1 || index == 2;
}

}  // namespace

void persist::onCreate() {
    if (!cnvs) return;
    bxdetectscrpt = cnvs->getComponent<boxDetectionScript>();
    bh::SceneManager& scenes = *bh::services().scenes;
    for (bh::GameObject* o : {&gameObject(), vehicle, cnvs, bx, camera, t1, dlight}) {
        if (!o) return;
        scenes.markPersistent(o);
    }
}

void persist::goPassive() {
    // The level list is worked by keys too: a truck standing in the showroom must not take the
    // arrows from its highlight.
    if (vehicle)
        if (auto* controller = vehicle->getComponent<bh::VehicleController>())
            controller->inputEnabled = false;
    if (!panl) return;
    panl->setActive(false);
    bh::logLine("**************************************************");
}

void persist::update() {
    if (!cnvs) return;
    bxdetectscrpt = cnvs->getComponent<boxDetectionScript>();
    if (!camera) return;
    auto* cam = camera->getComponent<bh::Camera>();
    auto* spin = camera->getComponent<mainCameraRotation>();

    if (isLevelMenu(bh::services().scenes->currentIndex())) {
        goPassive();
        return;
    }
    if (!bxdetectscrpt) return;
    if (!bxdetectscrpt->sg) {
        if (!panl) return;
        panl->setActive(true);
    } else {
        if (!bx) return;
        if (!bx->getComponent<bh::RigidBody>()) bx->addComponent<bh::RigidBody>();
    }
    if (cam) cam->setEnabled(true);
    if (spin) spin->setEnabled(false);
}

void persist::onSceneLoaded(int level) {
    if (isLevelMenu(level)) {
        goPassive();
        return;
    }
    if (!bxdetectscrpt) return;
    bxdetectscrpt->counter = 0;
    // A load in the middle of a running level (the ground rule's reload) leaves everything where it is.
    if (!bxdetectscrpt->sg) once();
}

void persist::once() {
    if (!cnvs) return;
    cnvs->setActive(true);
    if (!panl || !panl->child(0) || !panl->child(1)) return;
    panl->child(0)->setActive(true);
    panl->child(1)->setActive(false);

    bh::SceneManager& scenes = *bh::services().scenes;
    if (bh::GameObject* truckMark = scenes.findWithTag("carComponentValued")) {
        if (!vehicle) return;
        vehicle->transform().setPosition(truckMark->transform().position());
        vehicle->transform().setRotation(truckMark->transform().rotation());
    }
    bh::GameObject* boxMark = scenes.findWithTag("boxComponentValued");
    if (!boxMark || !bx) return;

    // Fresh physics for the cargo. Removal waits for the end of the frame and an object holds
    // one body at most, so a cargo that had a body stands without one until the level starts.
    auto* body = bx->getComponent<bh::RigidBody>();
    auto* collider = bx->getComponent<bh::BoxCollider>();
    if (body && collider) bx->removeComponent(body);
    if (collider) bx->removeComponent(collider);
    bx->transform().setPosition(boxMark->transform().position());
    bx->addComponent<bh::BoxCollider>();
    if (!bx->getComponent<bh::RigidBody>()) bx->addComponent<bh::RigidBody>();
}
