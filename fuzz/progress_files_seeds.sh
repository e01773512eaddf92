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
