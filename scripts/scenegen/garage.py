from ui import *
from vehicles import SPECS, PRICES

STATS = {  # top speed, grip, cargo care: 0..1 for the bars
    "van": (0.45, 0.5, 0.8), "suv": (0.55, 0.95, 0.7), "passied": (0.6, 0.6, 0.6), "sedan": (0.75, 0.5, 0.5),
    "bus": (0.35, 0.6, 0.95), "sofie": (0.7, 0.7, 0.65), "lolvo": (0.55, 0.9, 0.9)}


def stat_bar(id, name, value, y):
    # On a touch screen a stat's name takes a larger share of its row (the bar a shorter one): in
    # the longest languages it needs more than the desktop's room at the least text size, and the
    # panel cannot grow without running into SELECT.
    return obj(id, name, at(0, y, 380, 34, 0.5, 0.5), [
        label(id + "Name", name, touch(rt([0, 0, 0.42, 1], [0, 0, 0, 0]), rt([0, 0, 0.52, 1], [0, 0, 0, 0])), 22, DIM,
              True, 0, name="Name"),
        panel(id + "Back", touch(rt([0.45, 0.3, 1, 0.7], [0, 0, 0, 0]), rt([0.55, 0.3, 1, 0.7], [0, 0, 0, 0])),
              [1, 1, 1, 0.15], "round", raycast=False, name="Back",
              children=[panel(id + "Fill", rt([0, 0, value, 1], [0, 0, 0, 0]), ORANGE, "round", raycast=False, name="Fill")]),
    ])


def vehicle(i, s):
    price = PRICES[i]
    speed, grip, care = STATS[s["key"]]
    info = obj(f"info{i}", "Info", {"Canvas": {"sortOrder": 1}}, [
        label(f"name{i}", s["name"], at(0, 136, 700, 76, 0.5, 0), 64, WHITE, True, name="Name"),
        label(f"price{i}", "FREE  -  YOURS FROM THE START" if price == 0 else f"PRICE  ${price}",
              at(0, 184, 700, 40, 0.5, 0), 30, GOLD, True, name="Price"),
        panel(f"stats{i}", at(250, -120, 420, 160, 0, 1), [0.05, 0.08, 0.14, 0.75], "round", raycast=False,
              name="Stats", children=[
                  stat_bar(f"speed{i}", "SPEED", speed, -45),
                  stat_bar(f"grip{i}", "GRIP", grip, 0),
                  stat_bar(f"care{i}", "CARGO", care, 45)]),
    ] + ([panel(f"suvNote{i}", at(-250, -120, 420, 160, 1, 1), [0.05, 0.08, 0.14, 0.75], "round", raycast=False,
                name="Note", children=[
                    label(f"suvNote{i}Title", "FOREST READY", at(0, -45, 380, 36), 26, GOLD, True, name="Title"),
                    label(f"suvNote{i}Text", "The only vehicle for forest missions 1, 2 and 5", at(0, 20, 380, 80), 22,
                          WHITE, name="Text")])] if s["key"] == "suv" else []))
    return {"id": f"car{i}", "name": s["name"].title(), "prefab": f"prefabs/vehicle_{s['key']}_look.json",
            "position": [0, 0.25, 0], "rotation": [0, 210, 0], "active": i == 0, "children": [info]}


def popup(id, name, title, body, color):
    return panel(id, FULL, SHADE, "rect", active=False, name=name, extra={"ObjectSwitch": {"targets": ["#" + id]}}, children=[
        panel(id + "Card", at(0, 0, 720, 340), PANEL, "round", name="Card", children=[
            panel(id + "Band", rt([0, 0, 1, 0], [0, 40, 0, 80]), color, "round", raycast=False, name="Band", children=[
                label(id + "Title", title, FULL, 34, WHITE, True, name="Title")]),
            label(id + "Body", body, at(0, -10, 560, 90), 28, WHITE, name="Body"),
            shortcut(button(id + "Ok", "OK", at(0, 110, 220, 76), [click(id, "ObjectSwitch", "hide")], GREEN, 34,
                            name="Close"), "back"),
        ])])


def ask_popup():
    # A purchase cannot be undone: BUY asks, CANCEL (or the back key) keeps the money.
    id = "buyAsk"
    return panel(id, FULL, SHADE, "rect", active=False, name="BuyAsk", extra={"ObjectSwitch": {"targets": ["#" + id]}},
                 children=[panel(id + "Card", at(0, 0, 720, 340), PANEL, "round", name="Card", children=[
                     panel(id + "Band", rt([0, 0, 1, 0], [0, 40, 0, 80]), ORANGE, "round", raycast=False, name="Band",
                           children=[label(id + "Title", "BUY THIS VEHICLE?", FULL, 34, WHITE, True, name="Title")]),
                     label(id + "Body", "", at(0, -10, 560, 90), 28, WHITE, name="Body"),
                     button(id + "Yes", "BUY", at(130, 110, 220, 76),
                            [click("garage", "VehicleSelection", "BuyVehicle"), click(id, "ObjectSwitch", "hide")],
                            ORANGE, 34, name="Buy"),
                     shortcut(button(id + "No", "CANCEL", at(-130, 110, 220, 76), [click(id, "ObjectSwitch", "hide")],
                                     GREY, 34, name="Cancel"), "back"),
                 ])])


scene = {"objects": [
    obj("sky", "Sky", {"Sky": {"topColor": [0.10, 0.12, 0.18, 1], "horizonColor": [0.22, 0.24, 0.30, 1],
                                "groundColor": [0.12, 0.12, 0.14, 1], "fogStart": 40, "fogEnd": 120, "sun": False}}),
    obj("sun", "Sun", {"Light": {"intensity": 1.1, "shadowDistance": 30}}, rot=[55, 35, 0]),
    obj("camera", "Camera", {"Camera": {"fieldOfView": 42}}, pos=[0, 4.6, 12.5], rot=[15, 180, 0]),
    obj("floor", "Floor", model("grounds/garage_floor.glb", size=[60, 1, 60], shadows=False)),
    # The walls (roller doors, a tool wall, shelves) and the turntable the vehicles turn on.
    obj("garageSet", "GarageSet", model("backdrops/garage.glb")),
] + [obj(f"lamp{i}", "Lamp", model("grounds/ceiling_lamp.glb", shadows=False), pos=[-9 + 9 * i, 9, -4])
     for i in range(3)] + [vehicle(i, s) for i, s in enumerate(SPECS)] + [
    obj("garage", "Garage", {"VehicleSelection": {
        "Vehicle": [f"#car{i}" for i in range(7)],
        "NextBtn": "#next", "PrevBtn": "#prev", "BuyBtn": "#buy", "SelectBtn": "#select",
        "SuvPop": "#suvPop", "NotEnoughMoney": "#noMoney", "LoadImage": "#loading", "MoneyTxt": "#moneyText",
        "Speed": 10}}),
    obj("garageUi", "GarageUi", {"UiFunctions": {"LoadImage": "#loading"}}),
    obj("garageLabels", "GarageLabels", {"GarageLabels": {
        "Garage": "#garage", "PriceTexts": [f"#price{i}" for i in range(7)], "Confirm": "#buyAsk",
        "ConfirmText": "#buyAskBody"}}),
    obj("canvas", "Canvas", {"Canvas": {"sortOrder": 2}}, [
        panel("topBar", rt([0, 0, 1, 0], [0, 50, 0, 100]), [0.05, 0.07, 0.12, 0.85], "rect", raycast=False, name="TopBar"),
        label("title", "GARAGE", at(0, 50, 500, 80, 0.5, 0), 56, ORANGE, True, name="Title"),
        shortcut(button("back", "BACK", at(110, 50, 170, 70, 0, 0), [click("garageUi", "UiFunctions", "LevelMenu")], NAVY2,
                        30, name="Back"), "back"),
        panel("money", at(-150, 50, 250, 70, 1, 0), NAVY2, "round", name="Money", raycast=False, children=[
            obj("moneyIcon", "Coin", {**at(38, 0, 46, 46, 0, 0.5), **image(GOLD, "icon:coin", False)}),
            label("moneyText", "$0", rt([0, 0, 1, 1], [30, 0, -60, 0]), 38, GOLD, True, 2, name="MoneyText"),
        ]),
        icon_button("prev", "arrow-left", at(90, 0, 110, 110, 0, 0.5), [click("garage", "VehicleSelection", "PreviousVehicle")],
                    name="Previous"),
        icon_button("next", "arrow-right", at(-90, 0, 110, 110, 1, 0.5), [click("garage", "VehicleSelection", "NextVehicle")],
                    name="Next"),
        button("buy", "BUY", at(0, -80, 300, 96, 0.5, 1), [click("garageLabels", "GarageLabels", "Ask")], ORANGE, 44,
               name="Buy", active=False),
        button("select", "SELECT", at(0, -80, 300, 96, 0.5, 1), [click("garage", "VehicleSelection", "SelectedVehicle")],
               GREEN, 44, name="Select"),
        ask_popup(),
        popup("noMoney", "NotEnoughMoney", "NOT ENOUGH MONEY",
              "Collect coins and finish missions with time to spare to earn more.", RED),
        popup("suvPop", "SuvPop", "THIS TRACK NEEDS THE SUV",
              "Forest missions 1, 2 and 5 are too rough for this vehicle. Choose the SUV.", BLUE),
        loading(),
    ]),
]}

write("scenes/missions_garage.json", tidy(scene))
