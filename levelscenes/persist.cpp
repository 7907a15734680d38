// The rig keeps itself across scene loads and puts truck and cargo on each level's start marks.
#include "levelscenes/persist.h"

#include <utility>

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

// The rig already travelling, other than `self`: the first one a level menu made.
persist* travellingRig(const persist& self) {
    for (persist* p : bh::services().scenes->findObjectsOfType<persist>(true))
        if (p != &self && p->gameObject().persistent()) return p;
    return nullptr;
}

// Where the scene's copy stands is where the scene wants the rig: a travelling part takes it,
// standing still (a truck left rolling in a level would drive off the showroom floor).
void standWhere(bh::GameObject* part, const bh::GameObject* copy) {
    if (!part || !copy) return;
    const bh::Vec3 at = copy->transform().position();
    const bh::Quat turn = copy->transform().rotation();
    if (auto* body = part->getComponent<bh::RigidBody>()) {
        body->teleport(at, turn);
        body->setVelocity(bh::Vec3(0.0f));
        body->setAngularVelocity(bh::Vec3(0.0f));
    } else {
        part->transform().setPositionAndRotation(at, turn);
    }
}

}  // namespace

void persist::onCreate() {
    if (!cnvs) return;
    bh::SceneManager& scenes = *bh::services().scenes;
    // A level menu loaded while a rig travels (a direct load, or PREV from the first level)
    // builds the rig again from its scene data. One rig only: two trucks would stand in one
    // another and both drive off at a start. The travelling rig stays, with its level flags,
    // and stands where the copy would have; the copy goes before any part of it comes alive.
    if (persist* rig = travellingRig(*this)) {
        for (auto [part, copy] : {std::pair{rig->vehicle, vehicle},
                                  {rig->bx, bx},
                                  {rig->camera, camera},
                                  {rig->dlight, dlight},
                                  {rig->t1, t1}})
            standWhere(part, copy);
        for (bh::GameObject* o : {vehicle, cnvs, bx, camera, t1, dlight, &gameObject()}) {
            if (!o || o->root()->persistent()) continue;
            o->root()->setActive(false);
            scenes.destroy(o->root());
        }
        return;
    }
    bxdetectscrpt = cnvs->getComponent<boxDetectionScript>();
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
