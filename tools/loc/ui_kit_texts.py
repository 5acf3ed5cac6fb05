# Texts of the interface kit: key -> (English, Korean).
T = {}
def add(key, en, ko):
    assert key not in T, key
    T[key] = (en, ko)

# Language controls
add("language.label", "Language", "언어")
add("language.native", "English", "한국어")
add("ui.language.hint", "You can change this later in Display options.", "나중에 화면 설정에서 바꿀 수 있습니다.")
add("ui.language.toast_hint", "Click here or press L to choose", "여기를 누르거나 L 키로 선택하세요")
add("ui.common.close", "Close", "닫기")

# Placings
places_en = ["1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"]
for i, p in enumerate(places_en, 1):
    add(f"ui.b.place.{i}", p, f"{i}위")
add("ui.b.place.n", "#{0}", "{0}위")

# Rejections
add("error.battle.not_your_turn", "It's not your turn.", "지금은 내 차례가 아닙니다.")
add("error.battle.match_over", "The match is over.", "경기가 끝났습니다.")
add("error.battle.hold_cap", "You can't carry any more of that.", "더는 가지고 다닐 수 없습니다.")
add("error.battle.no_credits", "Not enough credits.", "크레딧이 부족합니다.")
add("error.battle.shop_closed", "The shop is closed.", "상점이 닫혔습니다.")
add("error.battle.paused", "The game is paused.", "일시 정지 중입니다.")
add("error.battle.aim_range", "That aim is out of range.", "조준 범위를 벗어났습니다.")
add("error.battle.unknown_shell", "Unknown shell.", "알 수 없는 포탄입니다.")
add("error.battle.no_item", "You don't have that item.", "그 아이템이 없습니다.")
add("error.battle.item_once", "You've already used an item this turn.", "이번 턴에는 이미 아이템을 썼습니다.")
add("error.battle.no_ammo", "Out of that shell.", "그 포탄이 다 떨어졌습니다.")
add("error.battle.not_sold", "That isn't for sale.", "판매하지 않는 물품입니다.")
add("error.battle.series_cap", "Buy limit for this series reached.", "이번 시리즈의 구매 한도에 도달했습니다.")
add("error.battle.bad_target", "Can't target that.", "그곳은 대상으로 삼을 수 없습니다.")
add("error.battle.cant_move", "Can't move there", "그곳으로 이동할 수 없습니다")
add("error.battle.item_not_now", "You can't use that now", "지금은 사용할 수 없습니다")
add("error.battle.already_moved_suffix", " (you've already moved this turn).", " (이번 턴에 이미 이동했습니다).")
add("error.battle.rejected", "Action refused ({0}).", "행동이 거부되었습니다 ({0}).")
add("error.battle.moved_already", "you've already moved this turn", "이번 턴에 이미 이동했습니다")
add("error.battle.no_fuel", "no fuel left", "연료가 없습니다")
add("error.battle.too_far", "too far", "너무 멉니다")
add("error.battle.tank_there", "a tank is in the way", "다른 탱크가 있습니다")
add("ui.b.error.with_reason", "{0}: {1}.", "{0}: {1}.")

# Result reasons
add("match.last_standing", "Last tank standing", "최후의 생존자")
add("match.mutual_ko", "Mutual knockout", "동시 격파")
add("match.turn_limit_hp", "Turn limit: most HP wins", "턴 제한: 체력이 가장 많은 쪽 승리")
add("match.turn_limit_tie", "Turn limit: a draw", "턴 제한: 무승부")

# Skies and weather modes
add("weather.clear", "Clear", "맑음")
add("weather.cloudy", "Overcast", "흐림")
add("weather.rain", "Rain", "비")
add("weather.downpour", "Downpour", "폭우")
add("weather.thunderstorm", "Thunderstorm", "뇌우")
add("weather.dry_storm", "Dry storm", "마른 뇌우")
add("weather.heatwave", "Heat wave", "폭염")
add("weather.storm", "Windstorm", "폭풍")
add("weather.fog", "Fog", "안개")
add("weather.level.off", "Off", "끔")
add("weather.level.calm", "Calm", "잔잔함")
add("weather.level.random", "Random", "무작위")
add("weather.level.chaos", "Chaos", "대혼란")

# Forecast hazards
add("hazard.aftershock", "Aftershock", "여진")
add("hazard.sea_level", "Rising sea", "해수면 상승")
add("hazard.strike_zone", "Lightning zone", "낙뢰 지역")
add("hazard.ignition", "Fire risk", "화재 위험")
add("hazard.quake", "Earthquake", "지진")
add("hazard.sudden_death", "Sudden death", "서든 데스")
add("hazard.flood_warning", "Flood warning", "홍수 경보")
add("forecast.gully_risk", "Gully risk", "물길 침식 위험")
add("forecast.mudslide_risk", "Mudslide risk", "산사태 위험")
add("forecast.dry_wind", "Dry wind", "건조한 바람")
add("weather.rain_tag.global", "Rain weakens fire", "비 때문에 불이 약해짐")
add("weather.rain_tag.local", "Weaker under rain clouds", "비구름 아래서 약해짐")

# Local weather
for kind, en, ko in [
    ("cloud", "Rain cloud", "비구름"), ("fog", "Fog bank", "안개"), ("smoke", "Smoke screen", "연막"),
    ("tornado", "Tornado", "회오리"), ("dirtcloud", "Dust cloud", "흙먼지"), ("flood", "Flood", "침수"),
    ("quake", "Tremor", "진동"), ("lightning", "Lightning", "낙뢰")]:
    add(f"weather.local.{kind}", en, ko)

# Tiers
for tier, en, ko in [("basic", "Basic", "기본"), ("tactical", "Tactical", "전술"), ("heavy", "Heavy", "중화기"),
                     ("special", "Special", "특수"), ("disaster", "Disaster", "재해"), ("mobility", "Mobility", "기동")]:
    add(f"tier.{tier}", en, ko)
add("tier.disaster_tab", "Disasters", "재해")

# Weapons: id -> (glyph, en name, ko name, en desc, ko desc)
W = [
 ("standard", "●", "Standard Shell", "기본 포탄",
  "A reliable shot that blasts a small crater. Never runs out.",
  "작은 구덩이를 파는 믿음직한 한 발. 탄이 떨어지지 않습니다."),
 ("drill", "↓", "Drill", "드릴탄",
  "Bores through three solid cells, then explodes inside the ground.",
  "단단한 칸을 세 개 뚫고 들어가 땅속에서 터집니다."),
 ("dirt", "▲", "Dirt Bomb", "흙폭탄",
  "Heaps a mound of soil where it lands. Bury a rival or build cover.",
  "떨어진 곳에 흙더미를 쌓습니다. 적을 묻거나 엄폐물을 만드세요."),
 ("split", "⋔", "Splitter", "분열탄",
  "Splits into three shells at the top of its arc.",
  "포물선 꼭대기에서 포탄 세 발로 갈라집니다."),
 ("roller", "◎", "Roller", "굴림탄",
  "Lands and rolls up to four cells downhill before it blows.",
  "떨어진 뒤 비탈을 따라 최대 네 칸 굴러가서 터집니다."),
 ("shockwave", "◌", "Shockwave", "충격파",
  "A ring of force that shoves nearby tanks away without digging.",
  "땅은 그대로 두고 주변 탱크를 밀쳐 내는 충격파입니다."),
 ("nova_small", "✶", "Mini Nova", "소형 노바",
  "A wider, harder blast than the standard shell.",
  "기본 포탄보다 넓고 강하게 터집니다."),
 ("slicer", "⌿", "Slicer", "절단탄",
  "Shaves off the ground around the nearest tank's footing.",
  "가장 가까운 탱크가 딛고 선 땅을 깎아 냅니다."),
 ("gale", "≋", "Gale", "돌풍탄",
  "A gust that blows tanks two cells away from the impact.",
  "탄착점에서 탱크를 두 칸 날려 보내는 돌풍입니다."),
 ("skystep", "▭", "Sky Step", "하늘 발판",
  "Builds a soil platform in mid-air at the top of its arc.",
  "포물선 꼭대기 허공에 흙 발판을 만듭니다."),
 ("deep_charge", "⊕", "Deep Charge", "심층 폭탄",
  "Drills two cells down, then lets off a huge blast underground.",
  "두 칸을 파고 들어가 땅속에서 거대하게 폭발합니다."),
 ("sinkhole", "⊖", "Sinkhole", "싱크홀",
  "Caves in the ground under the impact, three layers deep.",
  "탄착점 아래 땅을 세 층 깊이까지 무너뜨립니다."),
 ("skipper", "⤳", "Skipper", "물수제비탄",
  "Skips across the ground three times, stinging tanks it grazes.",
  "땅 위를 세 번 튀며 스치는 탱크에 피해를 줍니다."),
 ("lance", "│", "Lance", "관통 광선",
  "A straight beam that pierces up to three cells and hits two tanks.",
  "곧게 뻗는 광선으로 칸 세 개를 꿰뚫고 탱크 둘까지 맞힙니다."),
 ("swallow", "➶", "Swallow", "제비탄",
  "Homes in on a tank within eight cells of its path.",
  "경로에서 여덟 칸 안의 탱크를 쫓아갑니다."),
 ("mole", "∪", "Mole", "두더지탄",
  "Tunnels up to six cells, then bursts under its target.",
  "최대 여섯 칸을 땅굴로 파고 들어가 목표 아래에서 터집니다."),
 ("rampart", "▬", "Rampart", "방벽탄",
  "Raises a wall of rock three layers high across the impact.",
  "탄착점을 가로질러 세 층 높이의 바위 벽을 세웁니다."),
 ("nova_core", "✹", "Nova Core", "노바 코어",
  "A crushing blast that flattens a wide disc of ground.",
  "넓은 원반 모양의 땅을 짓눌러 버리는 강력한 폭발입니다."),
 ("landslide", "⩘", "Landslide", "산사태탄",
  "Loosens the slope so the ground above slides down.",
  "비탈을 무너뜨려 위쪽 땅이 쏟아져 내리게 합니다."),
 ("keelbreaker", "⊥", "Keelbreaker", "용골 파괴탄",
  "Hit the underside of an island to cut out a deep column of rock.",
  "섬의 밑면을 맞히면 깊은 바위 기둥을 도려냅니다."),
 ("chainbolt", "ϟ", "Chain Bolt", "연쇄 번개",
  "Arcs from tank to tank, weaker with every jump.",
  "탱크에서 탱크로 번져 가며, 옮겨 갈수록 약해집니다."),
 ("meteor_swarm", "☄", "Meteor Swarm", "유성군",
  "Splits into four homing meteors at the top of its arc.",
  "포물선 꼭대기에서 목표를 쫓는 유성 네 개로 갈라집니다."),
 ("firespill", "♨", "Fire Spill", "화염 유출탄",
  "Spills burning oil that runs downhill and sets the ground alight. Must land on top of the ground.",
  "불붙은 기름이 비탈을 따라 흘러 땅에 불을 붙입니다. 땅 윗면에 떨어져야 합니다."),
 ("sapper_charge", "⊛", "Sapper Charge", "공병 폭약",
  "Plants a charge that goes off on your next turn.",
  "폭약을 심어 두면 다음 내 턴에 터집니다."),
 ("tidebomb", "≈", "Tide Bomb", "해일탄",
  "Pours out water that floods low ground and puts out fires.",
  "물을 쏟아 낮은 땅을 잠기게 하고 불을 끕니다."),
 ("shield_shell", "⛉", "Shield Shell", "보호막탄",
  "Wraps allies near the impact in a protective shield.",
  "탄착점 근처 아군을 보호막으로 감쌉니다."),
 ("quakeshell", "〰", "Quake Shell", "지진탄",
  "Shakes the ground around the impact; loose ground crumbles.",
  "탄착점 주변 땅을 흔들어 약한 지반을 무너뜨립니다."),
 ("boltshell", "⚡", "Bolt Shell", "낙뢰탄",
  "Calls a lightning strike down on the impact.",
  "탄착점에 벼락을 내리꽂습니다."),
 ("twister", "🌀", "Twister", "회오리탄",
  "Spins up a tornado that wanders for three phases, tossing tanks.",
  "세 페이즈 동안 떠도는 회오리를 일으켜 탱크를 날려 버립니다."),
 ("raincloud", "☂", "Rain Cloud", "비구름탄",
  "Seeds a rain cloud that soaks the area and douses fires.",
  "비구름을 만들어 일대를 적시고 불을 끕니다."),
 ("floodshell", "⛆", "Flood Shell", "홍수탄",
  "Unleashes a torrent that floods the area and puts out fires.",
  "물을 한꺼번에 쏟아 일대를 잠기게 하고 불을 끕니다."),
 ("fogshell", "░", "Fog Shell", "안개탄",
  "Blinds tanks in a wide area and leaves a bank of fog.",
  "넓은 범위의 탱크 시야를 가리고 안개를 남깁니다."),
 ("warpshell", "⇄", "Warp Shell", "워프탄",
  "Teleports your tank to a safe spot near the impact.",
  "내 탱크를 탄착점 근처의 안전한 곳으로 순간 이동시킵니다."),
 ("hurlshell", "↗", "Hurl Shell", "투척탄",
  "Flings a nearby tank three cells and hurts it.",
  "근처 탱크를 세 칸 내던지고 피해를 줍니다."),
 ("swapshell", "⇋", "Swap Shell", "자리바꿈탄",
  "Swaps places with the tank it lands next to.",
  "떨어진 곳 옆의 탱크와 자리를 바꿉니다."),
 ("tethershell", "⥂", "Tether Shell", "견인탄",
  "Pulls tanks within three cells toward the impact.",
  "세 칸 안의 탱크를 탄착점 쪽으로 끌어당깁니다."),
 ("liftshell", "⤒", "Lift Shell", "융기탄",
  "Raises the ground under the impact by one layer of rock.",
  "탄착점 아래 땅을 바위 한 층만큼 솟아오르게 합니다."),
 ("flashshell", "✺", "Flash Shell", "섬광탄",
  "A blinding flash: tanks caught in it can't see for a turn.",
  "눈부신 섬광으로 휘말린 탱크는 한 턴 동안 앞을 못 봅니다."),
 ("jamshell", "⌁", "Jam Shell", "교란탄",
  "Scrambles the aim readouts of tanks in the area for a turn.",
  "한 턴 동안 범위 안 탱크의 조준 표시를 교란합니다."),
 ("smokeshell", "☁", "Smoke Shell", "연막탄",
  "Lays a smoke screen that hides tanks inside it.",
  "안에 있는 탱크를 숨겨 주는 연막을 칩니다."),
 ("dirtburst", "⁂", "Dirt Burst", "흙 소나기",
  "Bursts at the top of its arc and showers soil over the area.",
  "포물선 꼭대기에서 터져 일대에 흙을 쏟아붓습니다."),
 ("dustcloud", "▒", "Dust Cloud", "흙먼지탄",
  "Bursts at the top of its arc into a cloud of dust that hides tanks.",
  "포물선 꼭대기에서 터져 탱크를 가리는 흙먼지를 피웁니다."),
]
for wid, glyph, en, ko, den, dko in W:
    add(f"weapon.{wid}.glyph", glyph, glyph)
    add(f"weapon.{wid}.name", en, ko)
    add(f"weapon.{wid}.desc", den, dko)

V = [
 ("gale", "desc_v13", "A gust that blows tanks two cells away, and bends shells flying through it.",
  "탱크를 두 칸 날려 보내고, 그 사이를 지나는 포탄의 궤도도 휘게 합니다."),
 ("twister", "desc_v13", "Spins up a tornado that tosses tanks and bends shells flying near it.",
  "탱크를 날려 버리고 근처를 지나는 포탄의 궤도를 휘게 하는 회오리를 일으킵니다."),
 ("drill", "desc_v10", "Bores through three solid cells, then explodes; it snags on tree canopies.",
  "단단한 칸 세 개를 뚫고 터집니다. 나무 잎사귀에 걸리기도 합니다."),
 ("roller", "desc_v10", "Lands and rolls downhill, blowing up after four cells or against a wall.",
  "떨어진 뒤 비탈을 굴러 네 칸째나 벽에 부딪히면 터집니다."),
 ("firespill", "desc_v10", "Drips fire along its flight, then spills burning oil that runs downhill.",
  "날아가며 불씨를 떨구고, 떨어진 곳에서 불붙은 기름이 비탈을 따라 흐릅니다."),
 ("deep_charge", "desc_v10", "Explodes on contact and blows a cavity deep under the impact.",
  "닿는 순간 폭발해 탄착점 깊은 곳에 빈 공간을 만듭니다."),
 ("nova_core", "desc_v10", "A crushing blast that flattens a wide disc of ground and reaches deep below.",
  "넓은 원반 모양의 땅을 짓누르고 깊은 곳까지 파고드는 폭발입니다."),
 ("mole", "desc_v10", "Burrows slowly through soft ground and stops at hard rock, then bursts.",
  "무른 땅을 천천히 파고들다 단단한 바위에서 멈춰 터집니다."),
 ("landslide", "desc_v9", "Loosens the slope into a flowing slide; wet ground slides farther.",
  "비탈을 무너뜨려 흙이 흘러내리게 합니다. 젖은 땅일수록 멀리 쏟아집니다."),
 ("landslide", "desc_v9_classic", "Loosens the slope into a flowing slide of earth.",
  "비탈을 무너뜨려 흙이 흘러내리게 합니다."),
 ("tidebomb", "desc_v11", "Pours out water that floods low ground, douses fires and turns soil to mud.",
  "물을 쏟아 낮은 땅을 잠기게 하고, 불을 끄고, 흙을 진흙으로 만듭니다."),
 ("tidebomb", "desc_v8", "Pours out water that floods low ground and puts out fires nearby.",
  "물을 쏟아 낮은 땅을 잠기게 하고 근처의 불을 끕니다."),
 ("sapper_charge", "desc_v8", "Plants a mine that blows when an enemy tank comes close.",
  "적 탱크가 가까이 오면 터지는 지뢰를 심습니다."),
 ("firespill", "desc_v7", "Spills burning oil that runs downhill; rain and flood water put it out.",
  "불붙은 기름이 비탈을 따라 흐릅니다. 비나 고인 물에 꺼집니다."),
 ("raincloud", "desc_v7", "Seeds a rain cloud that soaks the ground, douses fires and feeds floods.",
  "비구름을 만들어 땅을 적시고 불을 끄며 물을 불립니다."),
 ("boltshell", "desc_v7", "Calls down lightning; water carries the shock to nearby tanks.",
  "벼락을 내리꽂습니다. 물을 타고 근처 탱크에도 전기가 흐릅니다."),
 ("twister", "desc_v7", "Spins up a tornado that tosses tanks and fans fires it passes.",
  "탱크를 날려 버리고 지나는 곳의 불길을 키우는 회오리를 일으킵니다."),
 ("quakeshell", "desc_v7", "Shakes the ground; soaked and loose ground gives way first.",
  "땅을 흔듭니다. 물에 젖었거나 약한 지반부터 무너집니다."),
 ("floodshell", "desc_v7", "Unleashes a torrent that floods the area, douses fires and softens the ground.",
  "물을 한꺼번에 쏟아 일대를 잠기게 하고, 불을 끄고, 땅을 무르게 합니다."),
 ("landslide", "desc_v7", "Loosens the slope into a slide; rain and floods make it run farther.",
  "비탈을 무너뜨립니다. 비나 물이 있으면 더 멀리 흘러내립니다."),
 ("fogshell", "desc_v7", "Blinds tanks in a wide area; the fog lingers longer in the rain.",
  "넓은 범위의 탱크 시야를 가립니다. 비가 오면 안개가 더 오래 갑니다."),
 ("drill", "desc_v6", "The only shell that bores: through three solid cells, then explodes.",
  "땅을 뚫는 유일한 포탄입니다. 단단한 칸 세 개를 뚫고 터집니다."),
 ("deep_charge", "desc_v6", "Flies a normal arc and lets off a huge blast where it lands.",
  "보통 포물선으로 날아가 떨어진 곳에서 거대하게 폭발합니다."),
 ("mole", "desc_v6", "Flies a normal arc and bursts twice where it lands.",
  "보통 포물선으로 날아가 떨어진 곳에서 두 번 터집니다."),
 ("lance", "desc_v6", "Flies a normal arc; the beam pierces from where it lands.",
  "보통 포물선으로 날아가 떨어진 곳에서 광선이 뻗어 나갑니다."),
]
for wid, variant, en, ko in V:
    add(f"weapon.{wid}.{variant}", en, ko)

# Items: id -> (glyph, name en, name ko, desc en, desc ko)
I = [
 ("airbrake", "⇩", "Airbrake", "에어브레이크",
  "Catches you when you fall two layers or more, so the fall does no damage. Works by itself.",
  "두 층 이상 떨어질 때 받아 주어 낙하 피해를 막습니다. 저절로 작동합니다."),
 ("fuelcell", "⛽", "Fuel Cell", "연료 전지",
  "Adds 4 fuel and lets you move two more cells this turn.",
  "연료를 4 채우고 이번 턴에 두 칸 더 움직일 수 있게 합니다."),
 ("hexshield", "⬡", "Hex Shield", "육각 방패",
  "A 50-point shield for you, or for an ally within three cells.",
  "나 또는 세 칸 안의 아군에게 50 포인트 보호막을 씌웁니다."),
 ("wingsail", "⛵", "Wingsail", "윙세일",
  "When the ground gives way, glide to a safe landing nearby. Works by itself.",
  "발밑이 무너지면 근처 안전한 곳으로 활공해 내려앉습니다. 저절로 작동합니다."),
 ("jump_jet", "⇑", "Jump Jet", "점프 제트",
  "Jump up to three layers in your move, for 2 extra fuel.",
  "이동할 때 최대 세 층까지 뛰어오릅니다. 연료를 2 더 씁니다."),
 ("anchor_plate", "⚓", "Anchor Plate", "고정판",
  "Turns up to 8 cells of ground under and around your tank into metal, which blasts barely scratch.",
  "탱크 아래와 주변의 땅을 최대 8칸까지 금속으로 바꿉니다. 폭발에도 좀처럼 깎이지 않습니다."),
 ("repair_drone", "✚", "Repair Drone", "수리 드론",
  "Repairs 30 HP on your tank and 10 HP on allies within three cells. Takes your turn.",
  "내 탱크를 30, 세 칸 안의 아군을 10 수리합니다. 턴을 씁니다."),
 ("blink", "✧", "Blink", "순간 이동",
  "Jump to a chosen cell up to five away, clear of enemies. Takes your turn.",
  "다섯 칸 안의, 적과 떨어진 원하는 칸으로 순간 이동합니다. 턴을 씁니다."),
 ("stormrod", "⚕", "Storm Rod", "피뢰침",
  "Plants a lightning rod on a cell within two of you; strikes go to the rod.",
  "두 칸 안의 칸에 피뢰침을 세웁니다. 벼락이 피뢰침으로 떨어집니다."),
]
for iid, glyph, en, ko, den, dko in I:
    add(f"item.{iid}.glyph", glyph, glyph)
    add(f"item.{iid}.name", en, ko)
    add(f"item.{iid}.desc", den, dko)
add("item.use.passive", "Works by itself", "자동 발동")
add("item.use.free_action", "Free action", "추가 행동")
add("item.use.turn_action", "Uses your turn", "턴 소모")
add("item.use.move_flag", "Used while moving", "이동 중 사용")

# Status glyphs
for kind, glyph in [("blind", "◐"), ("flash", "✺"), ("jam", "⌁"), ("shaken", "〰"), ("smoke", "☁"),
                    ("electrified", "ϟ"), ("buried", "▼"), ("burn", "♨"), ("drown", "≈")]:
    add(f"status.{kind}.glyph", glyph, glyph)

# Key bindings: labels
K = [
 ("aim_left", "Turn left", "왼쪽으로 조준"), ("aim_right", "Turn right", "오른쪽으로 조준"),
 ("angle_up", "Raise barrel", "포신 올리기"), ("angle_down", "Lower barrel", "포신 내리기"),
 ("aim_mouse", "Aim with the mouse", "마우스로 조준"), ("power_down", "Less power", "힘 줄이기"),
 ("power_up", "More power", "힘 늘리기"), ("fine", "Fine adjustment (hold)", "미세 조정 (누른 채로)"),
 ("fire", "Fire", "발사"), ("pass", "Pass the turn", "턴 넘기기"), ("move_mode", "Move", "이동"),
 ("pick_hex", "Pick a cell", "칸 고르기"), ("confirm", "Confirm", "확인"),
 ("cancel_pause", "Cancel / pause", "취소 / 일시 정지"), ("level_up", "Target a higher layer", "위층 선택"),
 ("level_down", "Target a lower layer", "아래층 선택"), ("next_weapon", "Next weapon", "다음 무기"),
 ("weapon_list", "Weapon list", "무기 목록"), ("prev_tier", "Previous tier", "이전 등급"),
 ("next_tier", "Next tier", "다음 등급"), ("pick_in_tier", "Weapon in this tier", "현재 등급의 무기 선택"),
 ("use_item", "Use an item", "아이템 사용"), ("cam_rotate", "Turn the camera", "카메라 회전"),
 ("cam_left", "Camera left", "카메라 왼쪽으로"), ("cam_right", "Camera right", "카메라 오른쪽으로"),
 ("cam_tilt", "Tilt the camera", "카메라 기울이기"), ("zoom_in", "Zoom in", "확대"), ("zoom_out", "Zoom out", "축소"),
 ("focus_tank", "Centre on your tank", "내 탱크로 시점 이동"), ("overview", "Whole map", "전체 지도"),
 ("skip_fx", "Skip the replay", "연출 건너뛰기"), ("show_controls", "Controls", "조작법"),
 ("fullscreen", "Full screen", "전체 화면"), ("menu_nav", "Menus", "메뉴 이동"),
 ("shop_tab", "Shop tabs", "상점 탭"), ("results_map", "View the map from results", "결과 화면에서 지도 보기"),
 ("sound", "Sound on/off (Shift: options)", "소리 켜기/끄기 (Shift: 설정)"), ("chat", "Chat", "채팅"),
 ("team_chat", "Team chat", "팀 채팅"), ("quick_chat", "Quick chat", "빠른 채팅"),
 ("mute_report", "Mute or report a player", "플레이어 차단/신고"),
]
for kid, en, ko in K:
    add(f"ui.a.key.{kid}", en, ko)
KS = [
 ("left_drag", "Left-drag", "왼쪽 버튼 드래그"), ("p_twice", "P twice", "P 두 번"),
 ("arrows_wasd_click", "Arrows / WASD / click", "방향키 / WASD / 클릭"), ("item_keys", "I, then 1 ~ 9", "I 다음 1 ~ 9"),
 ("right_drag", "Right-drag", "오른쪽 버튼 드래그"), ("alt_arrows", "Alt + arrows", "Alt + 방향키"),
 ("zoom_in", "+ / wheel up", "+ / 휠 위로"), ("zoom_out", "- / wheel down", "- / 휠 아래로"),
 ("menu_keys", "Arrows, Enter", "방향키, Enter"), ("team_chat_keys", "Shift + Enter", "Shift + Enter"),
 ("right_click_name", "Right-click a name", "이름을 오른쪽 클릭"),
]
for kid, en, ko in KS:
    add(f"ui.a.keys.{kid}", en, ko)
TS = [
 ("drag_lr", "Drag left or right", "좌우로 드래그"), ("angle_bar", "Angle slider", "각도 막대"),
 ("power_bar", "Power slider", "힘 막대"), ("fire_button", "Fire button", "발사 버튼"),
 ("pass_twice", "Tap Pass twice", "넘기기를 두 번 누르기"), ("move_button", "Move button", "이동 버튼"),
 ("tap_hex", "Tap a cell", "칸을 누르기"), ("confirm_use", "Tap Use", "사용 버튼 누르기"),
 ("cancel_pause", "Pause button", "일시 정지 버튼"), ("level_picker", "Layer buttons", "층 선택 버튼"),
 ("weapon_list", "Weapon list", "무기 목록"), ("weapon_button", "Weapon button", "무기 버튼"),
 ("tier_tabs", "Tier tabs", "등급 탭"), ("tap_weapon", "Tap a weapon", "무기를 누르기"),
 ("item_slot", "Item slot", "아이템 칸"), ("twist", "Two-finger twist", "두 손가락으로 돌리기"),
 ("two_finger_drag", "Two-finger drag", "두 손가락 드래그"), ("spread", "Spread fingers", "손가락 벌리기"),
 ("pinch", "Pinch", "손가락 오므리기"), ("focus_button", "Centre button", "시점 버튼"),
 ("overview_button", "Map button", "지도 버튼"), ("skip_button", "Skip button", "건너뛰기 버튼"),
 ("pause_controls", "Pause, then Controls", "일시 정지 후 조작법"), ("display_menu", "Display options", "화면 설정"),
 ("tap_buttons", "Tap the buttons", "버튼을 누르기"), ("tap_tabs", "Tap the tabs", "탭을 누르기"),
 ("view_map_button", "View map button", "지도 보기 버튼"), ("pause_sound", "Pause, then Sound", "일시 정지 후 소리"),
 ("chat_type", "Tap the chat box", "채팅 입력창 누르기"), ("team_button", "Team button", "팀 버튼"),
 ("quick_chat_button", "Quick chat button", "빠른 채팅 버튼"), ("long_press_name", "Hold a name", "이름을 길게 누르기"),
]
for kid, en, ko in TS:
    add(f"ui.a.touch.{kid}", en, ko)
