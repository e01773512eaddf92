#!/usr/bin/env bash
# Seeds for progress_files_fuzz: a counters file of a few records (one of
# each kind of category, one too long a name, one cut short) and a chat log
# with time stamps, breaks and harvest events, and a quest log with titles,
# marks, an untitled line and a line without its bracket, and astrology
# texts (the first byte chooses the file).
set -euo pipefail
out=$1
printf '\000\001\011Loup gris\001\000\000\000\007\000\000\000\017\003Rat\000\000\000\000\377\377\377\377' > "$out/counters"
printf '\000\002\004Ours\001\000\000\000\003\000\000\000\001\170zzzz' > "$out/long_name"
printf '\000\003\005Pom' > "$out/short"
printf '\001[12:00:01] Ta Pioche a \351t\351 d\351truite !\nFuzz a trouv\351 un sac d'"'"'or, contenant 25 pi\350ces.\r\nYou found 3 coins.\nshort\n' > "$out/chat_log"
printf '\002\213[La pomme d'"'"'or]Apporte-moi une pomme.\n\213[#Le loup/]Merci.\n\213sans titre\n\213[ouvert\n' > "$out/quest_log"
printf '\003\212Attack bonus, 20 Minutes: 5, 40 Minutes: -3, 60 Minutes: 12' > "$out/astro_predictor"
printf '\003Make rare: 1600 Failure: -9' > "$out/astro_indicator"
printf '\003Att: 7' > "$out/astro_short"
printf '\004<?xml version="1.0" encoding="UTF-8"?>\n<achievements_system><image_settings size="64" display="0"/><window_settings per_row="3" max_rows="-1" prev="&lt;" close="[x]"/><strings too_many="Trop"/><texture>nothing</texture><achievement achievement_id="0" image_id="3" title="Premi\303\250re">Un texte assez long pour \302\200 tenir sur deux lignes au moins dans la bulle</achievement><achievement achievement_id="1024" image_id="1" title="x">y</achievement><ACHIEVEMENT achievement_id="63" image_id="1" title="z">mot</ACHIEVEMENT></achievements_system>\n' > "$out/achievements"
